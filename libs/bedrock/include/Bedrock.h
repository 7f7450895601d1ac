// Bedrock.dll: the core services every library and program of the suite stands on.
#pragma once
#include "BedrockDefs.h"
#include "QXArray.h"
#include "QXThread.h"
#include "QXDataLocker.h"
#include "QXDataQueue.h"
#include "QXEncrypt.h"
#include "QXRegKey.h"
#include "QXIniData.h"
#include "QXService.h"
#include "QXCommandLine.h"
