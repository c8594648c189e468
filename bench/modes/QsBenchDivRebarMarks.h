// bench_stream --divrebar / --marks (bench/modes/QsBenchDivRebarMarks.cpp).
#pragma once

/** Runs the divided-rebar comparison (or the mark frames with bMarks); 0 when every phase ran. */
int QsBenchDivRebarMarks(bool bMarks, unsigned int nFps, unsigned int nSeconds);
