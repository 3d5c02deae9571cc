// The Danish phrases for the reasons a save fails.
#include "core/save_failure.h"

// Maps each reason to a string literal, which the caller must not free; None and Other leave the
// switch and give the empty string, never null.
const char* save_failure_reason(SaveFailure why) {
    switch (why) {
    case SaveFailure::NoSpace: return "disken er fuld";
    case SaveFailure::TooLarge: return "filen bliver for stor";
    case SaveFailure::Denied: return "adgang nægtet";
    case SaveFailure::LeavesFolder: return "uden for registermappen";
    case SaveFailure::NotAFile: return "ikke en almindelig fil";
    case SaveFailure::None:
    case SaveFailure::Other: break;
    }
    return "";
}
