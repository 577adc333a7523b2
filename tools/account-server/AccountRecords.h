#pragma once

#include "server/wire/WireRecords.h"

// The bodies the account server reads and writes: the records its clients use too.
namespace nv::account {

using wire::AllDataSet;
using wire::CredentialInfo;
using wire::LoginInfo;
using wire::OriginData;
using wire::ProfileInfo;
using wire::RegisterInfo;
using wire::ResultInfo;
using wire::RetRecentDate;
using wire::SleepData;
using wire::UploadProfile;

} // namespace nv::account
