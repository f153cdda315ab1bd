/*
 * Counts the shared roll offset down and turns it into the positions of the two picture copies.
 */
#include "Credits.h"

namespace lupix::about {

std::int32_t CreditsOffset = 0;

std::int32_t StepCredits()
{
    CreditsOffset = CreditsOffset > 0 ? CreditsOffset - 1 : kCreditsHeight;
    return CreditsOffset;
}

CreditsFrame CreditsFrameAt(std::int32_t offset) { return { { kCreditsHeight - offset, 0 }, { 0, offset } }; }

} // namespace lupix::about
