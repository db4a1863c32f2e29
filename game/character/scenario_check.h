#pragma once

// The consistency pass after a game file has been read whole: a ruler who is his own liege loses his
// liege, a ruler outside his country's court is moved into it, an owned province without controller is
// controlled by its owner; everything else that does not fit is only traced.
void CheckScenario();
