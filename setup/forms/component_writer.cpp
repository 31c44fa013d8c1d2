/*
 * Builds a form tree from a live root component. One session records the root first, then each
 * component the root owns, nesting each under the record of its parent component. A record holds
 * the object's published properties, except Name, which becomes the record's name, and its defined
 * properties. Plain values are written only where they differ from a cached new object of the same
 * class, which serves as the default. m_written marks components already recorded or left out, so
 * each owned component is recorded at most once and rings of parents end. Owned objects recurse
 * under dotted names, and collection items are compared against one reference item per item class.
 */
#include "setup/forms/component_writer.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "setup/forms/binary_form.h"
#include "setup/forms/collection.h"
#include "setup/forms/form_errors.h"

namespace setup::forms {
namespace {

// The defined properties of one object with their write sides, in definition order.
class DefinedValues final : public PropertyDefiner
{
public:
    // The read side is dropped. Only the name and the write callable are kept, appended in the
    // order DefineProperties calls this.
    void DefineProperty(std::string_view name, ReadValue, WriteValue write) override
    {
        m_defined.emplace_back(std::string(name), std::move(write));
    }
    const std::vector<std::pair<std::string, WriteValue>>& Defined() const { return m_defined; }

private:
    std::vector<std::pair<std::string, WriteValue>> m_defined;
};

class WriteSession
{
public:
    // Left-out components are marked as written up front, so both loops in Run and the child loop
    // in RecordWithChildren pass them by.
    WriteSession(TComponent& root, const std::vector<TComponent*>& leaveOut) : m_root(root)
    {
        m_written.insert(leaveOut.begin(), leaveOut.end());
    }

    FormObject Run()
    {
        // The root's record is made first; every other record ends up in its children or nested
        // below them.
        FormObject form = Record(m_root);
        // Children sit under their parent component's record, in the root's order of components.
        std::map<const TComponent*, std::vector<TComponent*>> children;
        std::vector<TComponent*> topLevel;
        for (std::size_t i = 0; i < m_root.ComponentCount(); ++i) {
            TComponent* component = m_root.Component(i);
            TComponent* parent = component->GetParentComponent();
            // A component goes under its parent only when that parent is another component the
            // root owns; a parent that is null, the root, or owned elsewhere puts it at the top.
            // Example: if the root owns Panel1 and Button1, and Button1's parent is Panel1, then
            // children maps Panel1 to {Button1} and topLevel holds Panel1 alone.
            if (parent && parent != &m_root && parent->Owner() == &m_root)
                children[parent].push_back(component);
            else
                topLevel.push_back(component);
        }
        for (TComponent* component : topLevel)
            if (!m_written.contains(component))
                form.children.push_back(RecordWithChildren(*component, children, 0));
        // Parents that form a ring are never reached from the top: each such component is
        // written at the top rather than lost.
        for (std::size_t i = 0; i < m_root.ComponentCount(); ++i)
            if (!m_written.contains(m_root.Component(i)))
                form.children.push_back(RecordWithChildren(*m_root.Component(i), children, 0));
        return form;
    }

private:
    FormObject RecordWithChildren(TComponent& component,
                                  const std::map<const TComponent*, std::vector<TComponent*>>& tree,
                                  int depth)
    {
        // A chain deeper than a form can be read back with is refused rather than written; the
        // margin leaves room for the values nested in the deepest record.
        if (depth >= kMaxFormNesting - 4)
            throw EFilerError("Components are nested too deeply to be written");
        // Marking before descending is what ends a ring. For A parented to B and B to A, the
        // second loop writes A, reaches its child B, and finds B's child A already marked, so
        // recursion stops after two records.
        m_written.insert(&component);
        FormObject record = Record(component);
        if (const auto found = tree.find(&component); found != tree.end())
            for (TComponent* child : found->second)
                if (!m_written.contains(child))
                    record.children.push_back(RecordWithChildren(*child, tree, depth + 1));
        return record;
    }

    FormObject Record(TComponent& component)
    {
        FormObject record;
        record.className = component.ClassName();
        record.name = component.Name();
        // Defaults come from the reference object of the component's own class, and the empty
        // prefix keeps top-level names plain.
        WriteProperties(component, Reference(component.ClassType()), "", record.properties);
        return record;
    }

    // A new object of the class, whose values count as the defaults; null when the class
    // cannot be created by name.
    TObject* Reference(const ClassInfo& info)
    {
        // m_references keeps one object per class for the whole session. A class that cannot be
        // created leaves its slot null, and WriteProperty then has no default to compare against.
        auto& slot = m_references[&info];
        if (!slot && info.CanCreate())
            slot.reset(info.Create(nullptr));
        return slot.get();
    }

    TCollectionItem* ReferenceItem(const ClassInfo& itemClass)
    {
        // A scratch collection of the item class, holding one new item, gives every collection of
        // that class the same item defaults. When the item class cannot be created, the collection
        // stays empty and null is returned.
        auto& slot = m_referenceCollections[&itemClass];
        if (!slot) {
            slot = std::make_unique<TCollection>(itemClass);
            if (itemClass.CanCreate())
                slot->Add();
        }
        return slot->Count() ? slot->Item(0) : nullptr;
    }

    void WriteProperties(TPersistent& instance, TObject* reference, const std::string& prefix,
                         std::vector<FormProperty>& out)
    {
        // Name is left out because Record already stores it as the record's name.
        const PropInfo* nameProperty = TComponent::StaticClass().FindProperty("Name");
        std::vector<std::string> published;
        for (const PropInfo* info : instance.ClassType().Properties()) {
            // Name is still added to published, so a defined property called Name is skipped as
            // shadowed too.
            published.push_back(info->name);
            if (info != nameProperty)
                WriteProperty(instance, *info, reference, prefix, out);
        }
        DefinedValues defined;
        instance.DefineProperties(defined);
        for (const auto& [name, write] : defined.Defined()) {
            // A published property of the same name (a control's Left) is what the form holds.
            bool shadowed = false;
            for (const std::string& publishedName : published)
                shadowed = shadowed || SameName(publishedName, name);
            // A definition with no write callable is skipped, and a write that returns nothing
            // stores nothing. A stored value gets the same prefix as the published ones.
            if (shadowed || !write)
                continue;
            if (std::optional<FormValue> value = write())
                out.push_back({prefix + name, std::move(*value)});
        }
    }

    void WriteProperty(TPersistent& instance, const PropInfo& info, TObject* reference,
                       const std::string& prefix, std::vector<FormProperty>& out)
    {
        const TypeInfo& type = *info.type;
        const PropValue value = info.get(instance);
        const std::optional<PropValue> defaultValue =
            reference ? std::optional<PropValue>(info.get(*reference)) : std::nullopt;
        const std::string name = prefix + info.name;

        if (type.kind == TypeKind::Class) {
            TObject* object = std::get<TObject*>(value);
            TObject* referenceObject = defaultValue ? std::get<TObject*>(*defaultValue) : nullptr;
            // A component value is stored by name even when it equals the default, but only for a
            // writable property. ReferenceName throws when the component is neither the root nor a
            // named component the root owns.
            if (auto* component = dynamic_cast<TComponent*>(object)) {
                if (info.set)
                    out.push_back({name, FormValue::Identifier(ReferenceName(*component, name))});
            } else if (auto* collection = dynamic_cast<TCollection*>(object)) {
                // An empty collection is stored only where a new object's has items.
                const auto* defaultItems = dynamic_cast<const TCollection*>(referenceObject);
                // A collection is written whether or not the property has a setter; its items are
                // compared through CollectionValue.
                if (collection->Count() || (defaultItems && defaultItems->Count()))
                    out.push_back({name, CollectionValue(*collection)});
            } else if (auto* owned = dynamic_cast<TPersistent*>(object)) {
                // The owned object's properties go flat into the same list under the dotted
                // prefix. They are compared against the reference's sub-object, which is null when
                // there is no reference.
                WriteProperties(*owned, referenceObject, name + ".", out);
            } else if (!object && referenceObject && info.set) {
                // A null object is stored as Nil only when the new object holds one, so reading
                // the form back clears it.
                out.push_back({name, FormValue::Bare(ValueType::Nil)});
            }
            return;
        }
        // Read-only properties of every kind below are never stored.
        if (!info.set)
            return;
        if (type.kind == TypeKind::Method) {
            const TMethod& method = std::get<TMethod>(value);
            // A handler is stored by method name only when it is bound to the root and the root's
            // class finds that same method by name. A handler bound elsewhere raises, and a
            // cleared handler whose default is set is stored as Nil.
            if (method && method.data == &m_root &&
                m_root.ClassType().FindMethod(method.method->name) == method.method)
                out.push_back({name, FormValue::Identifier(method.method->name)});
            else if (method)
                throw EFilerError("Handler of " + name + " is not a method of " + m_root.Name());
            else if (defaultValue && std::get<TMethod>(*defaultValue))
                out.push_back({name, FormValue::Bare(ValueType::Nil)});
            return;
        }
        // Example: with a reference, a Width equal to the new object's is skipped. Without one, a
        // Caption of "" is skipped, but a Tag of 0 is written, since IsEmpty recognises only empty
        // strings.
        if (defaultValue ? value == *defaultValue : IsEmpty(value))
            return;
        out.push_back({name, PlainValue(type, value)});
    }

    static bool IsEmpty(const PropValue& value)
    {
        const auto* text = std::get_if<std::string>(&value);
        return text && text->empty();
    }

    std::string ReferenceName(const TComponent& component, const std::string& where) const
    {
        // Only the root itself or a named component the root owns can be stored by name; an
        // unnamed or foreign component raises.
        if (&component == &m_root || component.Owner() == &m_root)
            if (!component.Name().empty())
                return component.Name();
        throw EFilerError("Value of " + where + " is not a named component of " + m_root.Name());
    }

    FormValue CollectionValue(TCollection& collection)
    {
        // One reference item serves every item, so each item stores only what differs from a new
        // item of its class.
        TCollectionItem* reference = ReferenceItem(collection.ItemClass());
        std::vector<FormCollectionItem> items;
        for (std::size_t i = 0; i < collection.Count(); ++i) {
            FormCollectionItem item;
            WriteProperties(*collection.Item(i), reference, "", item.properties);
            items.push_back(std::move(item));
        }
        return FormValue::Collection(std::move(items));
    }

    static FormValue PlainValue(const TypeInfo& type, const PropValue& value)
    {
        switch (type.kind) {
            case TypeKind::Integer:
            case TypeKind::Int64: {
                const std::int64_t number = std::get<std::int64_t>(value);
                // Colours, cursors and character sets by name where they have one.
                if (number >= INT32_MIN && number <= INT32_MAX)
                    if (auto ident = IntToIdent(type.idents, static_cast<std::int32_t>(number)))
                        return FormValue::Identifier(*ident);
                return FormValue::Integer(number);
            }
            case TypeKind::Char:
                // One character, from the ordinal narrowed to char.
                return FormValue::Text(
                    std::string(1, static_cast<char>(std::get<std::int64_t>(value))));
            case TypeKind::WChar:
                return FormValue::Wide(
                    std::u16string(1, static_cast<char16_t>(std::get<std::int64_t>(value))));
            case TypeKind::Enumeration: {
                const std::int64_t ordinal = std::get<std::int64_t>(value);
                // A boolean enumeration becomes a Boolean, and any non-zero ordinal counts as
                // true.
                if (type.IsBoolean())
                    return FormValue::Boolean(ordinal != 0);
                std::string name = EnumName(type, ordinal);
                // An ordinal with no name in the type raises rather than being stored as a bare
                // number.
                if (name.empty())
                    throw EFilerError("Value " + std::to_string(ordinal) + " is not of type " +
                                      type.name);
                return FormValue::Identifier(std::move(name));
            }
            case TypeKind::Set: {
                const auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
                std::vector<std::string> members;
                // Only ordinals 0 to 31 are examined, and members come out in ordinal order.
                // Example: bits 0b101 give the names of ordinals 0 and 2.
                for (int ordinal = 0; ordinal < 32; ++ordinal) {
                    if (!((bits >> ordinal) & 1))
                        continue;
                    std::string name = EnumName(*type.elementType, ordinal);
                    if (name.empty())
                        throw EFilerError("Set of type " + type.name +
                                          " has a member without a name");
                    members.push_back(std::move(name));
                }
                return FormValue::Members(std::move(members));
            }
            case TypeKind::Float:
                return FloatValue(type, std::get<long double>(value));
            case TypeKind::String:
            case TypeKind::WString:
                return FormValue::Text(std::get<std::string>(value));
            // Class and Method values are handled in WriteProperty before PlainValue is called.
            // Here they fall to the exception below, as would any kind not listed.
            case TypeKind::Class:
            case TypeKind::Method:
                break;
        }
        throw EFilerError("Property of type " + type.name + " cannot be written");
    }

    static FormValue FloatValue(const TypeInfo& type, long double value)
    {
        // Date, time and date-time values are stored as doubles tagged Date, whatever their float
        // type.
        if (type.flavour == TypeFlavour::DateTime || type.flavour == TypeFlavour::Date ||
            type.flavour == TypeFlavour::Time)
            return FormValue::DoubleFloat(static_cast<double>(value), ValueType::Date);
        switch (type.floatType) {
            case FloatType::Single:
                return FormValue::SingleFloat(static_cast<float>(value));
            case FloatType::Double:
                return FormValue::DoubleFloat(static_cast<double>(value));
            case FloatType::Currency:
                // Currency is stored as a scaled integer, rounded to the nearest: 12.3456 becomes
                // 123456.
                return FormValue::CurrencyScaled(std::llround(value * 10000));
            case FloatType::Extended:
                // Extended, and any float type not listed, falls through to an extended value.
                break;
        }
        return FormValue::ExtendedFloat(value);
    }

    TComponent& m_root;
    // These are the default objects per class. They are owned here and freed when the session
    // ends.
    std::map<const ClassInfo*, std::unique_ptr<TObject>> m_references;
    std::map<const ClassInfo*, std::unique_ptr<TCollection>> m_referenceCollections;
    // Components already recorded or left out. The root is not in it.
    std::set<const TComponent*> m_written;
};

}  // namespace

FormObject WriteRootComponent(TComponent& root, const std::vector<TComponent*>& leaveOut)
{
    // Each call uses a fresh session, so default objects and the written set are never shared
    // between calls.
    return WriteSession(root, leaveOut).Run();
}

}  // namespace setup::forms
