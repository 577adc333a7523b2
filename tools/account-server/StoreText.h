#pragma once

#include "tools/account-server/AccountRecords.h"

#include <string>
#include <vector>

// Records as one JSON array of objects with the wire's keys, the one parameter with which a
// store writes a whole upload in a single statement.
namespace nv::account::StoreText {

std::string OriginJson(const std::vector<OriginData>& records);
std::string SleepJson(const std::vector<SleepData>& records);

} // namespace nv::account::StoreText
