// Every parameterised case shows its parameter readably in the test list (`ctest -N`), never as
// GoogleTest's dump of the bytes of a record it cannot print: a table of records needs a PrintTo.
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CaseNames, EveryParameterPrintsAsTextNotAsBytes) {
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            const std::string param = test.value_param() ? test.value_param() : "";
            EXPECT_EQ(param.find("-byte object <"), std::string::npos)
                << suite.name() << "." << test.name() << " needs a PrintTo: " << param;
        }
    }
}

} // namespace
