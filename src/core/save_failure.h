// Why a save failed, in the words a user reads: one Danish phrase for each
// reason the platform gives, shared by the screens' notices and the
// companion's messages.
#pragma once

#include "platform/platform.h"

// The reason as a short Danish phrase in UTF-8 ("disken er fuld"); "" where
// the platform knows nothing more than that the file could not be written.
const char* save_failure_reason(SaveFailure why);
