// Interval images of the elementary functions.
#include "interval/elementary.h"
