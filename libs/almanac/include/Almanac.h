// Almanac.dll: the signed-in user's data, the lobby-server list, the lobby options and the
// per-game and per-server parameters.
#pragma once
#include "AlmanacDefs.h"
#include "GlobalUserInfo.h"
#include "GlobalServer.h"
#include "ParameterGame.h"
#include "ParameterGlobal.h"
