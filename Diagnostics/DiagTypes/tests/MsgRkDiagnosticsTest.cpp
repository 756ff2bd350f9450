// MsgRkDiagnosticsTest.cpp: every number of the diagnostics catalogue has a text with its parameters.
#include "DiagTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Every message of "System/MsgRkDiagnostics" that the diagnostics libraries
// build: failures first, then report texts. Not message 0, which the
// configuration button names for a state it does not know: the catalogue
// reader refuses identifier 0, so that number has no text anywhere.
const unsigned int kNumbers[] = {
    0x03007531,
    0x23007532,
    0x23007533,
    0x23007534,
    0x03007535,
    0x23007536,
    0x13007537,
    0x1300753B,
    0x0300753C,
    0x0300753D,
    0x0300753E,
    0x1300753F,
    0x03007540,
    0x03007541,
    0x13007545,
    0x03007959,
    0x23007919,
    0x2300791A,
    0x21007957,
    0x21007958,
    0x11007954,
    0x0100791C,
    0x0300791D,
    0x0300791E,
    0x0300791F,
    0x01007920,
    0x03007921,
    0x01007949,
    0x0300794A,
    0x0300794B,
    0x11007922,
    0x13007923,
    0x11007924,
    0x13007925,
    0x11007926,
    0x13007927,
    0x01007928,
    0x03007929,
    0x03007934,
    0x03007935,
    0x01007936,
    0x01007937,
    0x03007938,
    0x03007939,
    0x0100792A,
    0x0300792B,
    0x0300792C,
    0x0300794E,
    0x0300792D,
    // The event, threshold, UPS, analytics and per-radio diagnostics.
    0x03007546,
    0x13007547,
    0x13007548,
    0x13007549,
    0x1300754A,
    0x1300754B,
    0x1300754C,
    0x03007945,
    0x03007946,
    0x03007947,
    0x03007948,
    0x03007932,
    0x1300794C,
    0x03007918,
    0x0300793E,
    0x0100793F,
    0x2300793A,
    0x1100793B,
    0x2300793C,
    0x1100793D,
    0x23007940,
    0x11007941,
    0x03007933,
    0x0100792E,
    0x13007930,
    0x0100792F,
    0x13007931,
    0x01007950,
    0x01007951,
    0x01007952,
    0x01007953,
};

TEST(MsgRkDiagnosticsTest, EveryNumberHasATextWithItsPlaceholders) {
  diagtest::ExpectCatalogueTexts(ZT_MESSAGES_DIR, "System/MsgRkDiagnostics",
                                 std::vector<unsigned int>(std::begin(kNumbers), std::end(kNumbers)));
}

}  // namespace
