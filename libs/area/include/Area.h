// Area.dll: the built-in area and education degree tables.
#pragma once
#include "AreaDefs.h"
#include "AreaData.h"
#include "DegreeData.h"
