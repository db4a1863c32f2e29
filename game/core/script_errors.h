#pragma once

#include <cstdint>

// How many script errors the parsers have reported in this run (CParser::ReportError).
uint32_t ScriptErrorCount();
