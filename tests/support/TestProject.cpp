// Compiled into every program that links test_support: it starts in the test project.
#include "support/TestProject.h"

namespace {
[[maybe_unused]] const bool lowlight_test_project_named = [] {
    engine::testing::NameTestProject();
    return true;
}();
} // namespace
