/*
 * Registers the class records of TObject and TPersistent, adapts byte callbacks to generic form
 * properties, and gives TPersistent an Assign that refuses every source; derived classes override
 * Assign and hand sources they do not know back to it.
 */
#include "setup/forms/persistent.h"

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"

namespace setup::forms {

const ClassInfo& TObject::StaticClass()
{
    // Built on the first call and shared by every later one; TObject has no parent class.
    static const ClassInfo info = ClassBuilder<TObject>("TObject", nullptr).Build();
    return info;
}

const ClassInfo& TPersistent::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TPersistent>("TPersistent", &TObject::StaticClass()).Build();
    return info;
}

void PropertyDefiner::DefineBinaryProperty(std::string_view name, ReadBytes read, WriteBytes write)
{
    DefineProperty(
        name,
        [read = std::move(read)](const FormValue& value) {
            if (value.type != ValueType::Binary)
                throw rtl::Exception("Invalid property value");
            // Only a Binary value reaches the callback; any other value type raises before it is
            // called.
            read(value.bytes);
        },
        [write = std::move(write)]() -> std::optional<FormValue> {
            // A write callback that yields none leaves the property out of the stored form.
            if (std::optional<std::string> bytes = write())
                return FormValue::Data(std::move(*bytes));
            return std::nullopt;
        });
}

void TPersistent::Assign(const TPersistent& source)
{
    // The exception names both the source class and this class.
    throw rtl::AssignError(source.ClassName(), ClassName());
}

}  // namespace setup::forms
