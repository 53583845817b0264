// Exclusive prefix sums of 32-bit unsigned integers in blocks of
// ZEL_PREFIX_SUM_BLOCK_SIZE elements. One thread group scans one block in
// place, each of its ZEL_PREFIX_SUM_BLOCK_THREADS threads holding a run of
// consecutive elements; elements past the data read as 0 and are not kept.
//
// PrefixSumBlockCS scans the block of its group in Data and, with
// ZEL_PREFIX_SUM_WRITE_BLOCK_SUMS, writes the block's total to
// BlockSums[group]. Run over BlockSums itself (one group), it turns the
// totals into the sums of the blocks before each one, which
// PrefixSumAddBlockSumsCS then adds to every element of its block.

#define ELEMENTS_PER_THREAD (ZEL_PREFIX_SUM_BLOCK_SIZE / ZEL_PREFIX_SUM_BLOCK_THREADS)

RWBuffer<uint> Data : register(u0);
RWBuffer<uint> BlockSums : register(u1);

groupshared uint ThreadTotals[ZEL_PREFIX_SUM_BLOCK_THREADS];

uint BlockStart(uint group)
{
    return group << ZEL_PREFIX_SUM_LOG2_BLOCK_SIZE;
}

#ifdef PrefixSumBlockCS_
[numthreads(ZEL_PREFIX_SUM_BLOCK_THREADS, 1, 1)]
void PrefixSumBlockCS(uint3 group : SV_GroupID, uint thread : SV_GroupIndex)
{
    const uint first = BlockStart(group.x) + thread * ELEMENTS_PER_THREAD;
    uint values[ELEMENTS_PER_THREAD];
    uint total = 0;
    [unroll]
    for (uint i = 0; i < ELEMENTS_PER_THREAD; ++i)
    {
        values[i] = Data[first + i];
        total += values[i];
    }

    // Inclusive scan of the threads' totals, doubling the stride each step.
    ThreadTotals[thread] = total;
    GroupMemoryBarrierWithGroupSync();
    for (uint stride = 1; stride < ZEL_PREFIX_SUM_BLOCK_THREADS; stride <<= 1)
    {
        const uint before = thread >= stride ? ThreadTotals[thread - stride] : 0;
        GroupMemoryBarrierWithGroupSync();
        ThreadTotals[thread] += before;
        GroupMemoryBarrierWithGroupSync();
    }

    uint running = ThreadTotals[thread] - total;
    [unroll]
    for (uint j = 0; j < ELEMENTS_PER_THREAD; ++j)
    {
        Data[first + j] = running;
        running += values[j];
    }

#ifdef ZEL_PREFIX_SUM_WRITE_BLOCK_SUMS
    if (thread == ZEL_PREFIX_SUM_BLOCK_THREADS - 1)
        BlockSums[group.x] = ThreadTotals[thread];
#endif
}
#endif

#ifdef PrefixSumAddBlockSumsCS_
[numthreads(ZEL_PREFIX_SUM_BLOCK_THREADS, 1, 1)]
void PrefixSumAddBlockSumsCS(uint3 group : SV_GroupID, uint thread : SV_GroupIndex)
{
    const uint preceding = BlockSums[group.x];
    const uint first = BlockStart(group.x) + thread * ELEMENTS_PER_THREAD;
    [unroll]
    for (uint i = 0; i < ELEMENTS_PER_THREAD; ++i)
        Data[first + i] += preceding;
}
#endif
