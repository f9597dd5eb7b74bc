#include "data_access/launch.h"
