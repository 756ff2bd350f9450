// MsgQvrSysTypesTest.cpp: every number of the storage catalogue has a text with its parameters, served from
// its own folder of the catalogues.
#include "DiagTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MsgQvrSysTypesTest, EveryNumberHasATextWithItsPlaceholders) {
  // Failures first, then report texts. Not message 0, which the manager
  // change names without a new manager: the catalogue reader refuses
  // identifier 0, so that number has no text anywhere.
  diagtest::ExpectCatalogueTexts(ZT_MESSAGES_DIR, "QvrSys/MsgQvrSysTypes",
                                 {0x13007535, 0x13007536, 0x03007537, 0x01007530, 0x03007531, 0x03007532,
                                  0x03007533, 0x03007534, 0x01007538, 0x03007539, 0x0100753A, 0x0300753B,
                                  0x0300753C, 0x0300753D, 0x0300753E, 0x0100753F, 0x33007540, 0x21007541});
}

}  // namespace
