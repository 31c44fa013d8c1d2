// The exit codes of tests/support/name_taker, which the test that starts it reads.
#pragma once

namespace testsupport {

enum class NameTakerExit
{
    Made = 0,        // it made the folder while Windows Installer worked
    Taken = 1,       // the name was taken when it acted: the setup held its folder already
    NoFile = 2,      // the product's file never came (the setup ended first, or the time ran out)
    TooLate = 3,     // the product was registered by the time its file was seen
    NotMade = 4,     // the folder could not be made, or not opened to every user, for another cause
    WrongStart = 5,  // not started with its five arguments
    NoEvents = 6,    // the test's events could not be opened
};

// What an exit code of name_taker means, for the test's message.
inline const char* NameTakerOutcome(unsigned long code)
{
    switch (code) {
        case 0:
            return "it made the cache folder's name while Windows Installer worked";
        case 1:
            return "it found the name taken while Windows Installer worked";
        case 2:
            return "it never saw the product's file: it did not act";
        case 3:
            return "the product was registered when it saw its file: it acted too late";
        case 4:
            return "it could not make the folder for another cause";
        case 5:
            return "it was started wrongly";
        case 6:
            return "it could not open the test's events";
        default:
            return "it did not end as it should";
    }
}

}  // namespace testsupport
