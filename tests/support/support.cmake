# Shared helpers for the test programs: interval comparison and a temporary folder.
if(NOT TARGET quarvane_test_support)
  add_library(quarvane_test_support INTERFACE)
  target_include_directories(quarvane_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(quarvane_test_support INTERFACE quarvane_interval GTest::gtest)
endif()
