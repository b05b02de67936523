#pragma once

// The trips report and the fleet summary of the scale fleet through the
// report window, as the dispatcher waits for them.
void RegisterWindowMeasures();
