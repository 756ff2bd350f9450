// MediaExporterStartBench.h: the clip start's round trips and time, reported beside the queue's ratio.
#ifndef ZT_BENCH_MEDIAEXPORTERSTARTBENCH_H
#define ZT_BENCH_MEDIAEXPORTERSTARTBENCH_H

/// Starts `samples` recorded clips with audio against loopback servers and prints the spread of the
/// time from StartExport to the first Play's answer, with the number of SOAP round trips of one start.
void RunStartBench(int samples);

#endif
