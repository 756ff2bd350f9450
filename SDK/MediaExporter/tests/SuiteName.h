// SuiteName.h: suite names of the cases that two test programs share: the ThreadSanitizer program
// builds them with a suffix of its own, so that each case has one name among the tests.
#ifndef MEDIAEXPORTER_TESTS_SUITENAME_H
#define MEDIAEXPORTER_TESTS_SUITENAME_H

#ifndef MEDIAEXPORTER_SUITE_SUFFIX
#define MEDIAEXPORTER_SUITE_SUFFIX
#endif
#define MEDIAEXPORTER_SUITE_CAT2(a, b) a##b
#define MEDIAEXPORTER_SUITE_CAT(a, b) MEDIAEXPORTER_SUITE_CAT2(a, b)
#define MEDIAEXPORTER_SUITE(name) MEDIAEXPORTER_SUITE_CAT(name, MEDIAEXPORTER_SUITE_SUFFIX)

#endif
