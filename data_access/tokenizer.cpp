#include "data_access/tokenizer.h"
