#include "Utility/Factory.h"

CFactory g_factory;
