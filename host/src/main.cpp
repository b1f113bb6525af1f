#include "lib/run.hpp"

int main() { lm::run(); }
