#include "bank_test.h"
