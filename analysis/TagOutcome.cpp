/*
 * Maps each tag action to the word shown in the table and the JSON; none, and any value outside
 * the enum, give "none".
 */
#include "TagOutcome.h"

const char* TagOutcome::name(Action eAction)
{
    switch (eAction)
    {
    case Action::written:
        return "written";
    case Action::wouldWrite:
        return "would write";
    case Action::kept:
        return "kept";
    case Action::fromTag:
        return "from tag";
    case Action::failed:
        return "failed";
    case Action::none:
        break;
    }
    return "none";
}
