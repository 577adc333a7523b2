// Starts or stops the PostgreSQL cluster that the test runner's back-end suites share.
#include "tests/support/postgres/PgCluster.h"

int main(int argc, char** argv) { return nv::test::PgCluster::FixtureMain(argc, argv); }
