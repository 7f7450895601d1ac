// Roster.dll for the modules that link it: the interfaces and creation functions, and the
// parser classes it exports whole.
#pragma once
#include "RosterInterface.h"
#include "GameLevelParser.h"
#include "UserOrderParser.h"
