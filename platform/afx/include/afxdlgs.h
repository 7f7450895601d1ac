// Dialog classes. CDialog itself is declared by afxwin.h.
#pragma once
#include "afxwin.h"
