// entry.cpp -- PLACEHOLDER until the high-score entry lands
#include "frontend/entry.h"

void check_high_score(int) {}
void enter_high_score(int, int) {}
