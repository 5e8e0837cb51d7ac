#pragma once

// Gives the calling thread real-time scheduling (SCHED_FIFO) when the process may use it, for the
// capture and recognition threads; otherwise the thread keeps normal scheduling. Fits
// Host::raiseThreadPriority.
void RaiseCurrentThreadPriority();
