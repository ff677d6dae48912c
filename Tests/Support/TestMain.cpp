// Every test process gets its own temporary root holding HOME and the XDG folders, so no
// test touches the real home, data or settings folders.
#include "Support/Fixtures.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    tarvenik::fixtures::prepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    tarvenik::fixtures::removeTree(tarvenik::fixtures::testRoot());
    return result;
}
