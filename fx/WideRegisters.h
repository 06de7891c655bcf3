#pragma once
// Whether the processor runs the code built for wide (eight- and sixteen-float) registers, asked once per
// process.

namespace kinova::fx {

// True on x86-64 processors with AVX2. Paths built for them give the same bits as the generic ones
// unless their header says otherwise.
bool wideRegisters();

// True when wideRegisters() and the processor has fused multiply-adds (FMA): paths built for both round
// differently from the generic ones, within the bound their tests state.
bool wideWithFusedMultiplyAdd();

// True when wideWithFusedMultiplyAdd() and the processor has 512-bit registers (AVX-512 F, DQ, BW and VL):
// the sixteen-lane paths give the bits of the eight-lane fused ones.
bool sixteenLaneRegisters();

}  // namespace kinova::fx
