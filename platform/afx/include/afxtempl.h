#pragma once
#include "afxdefs.h"
