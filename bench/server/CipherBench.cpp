// Encrypt / Decrypt of a credential-sized text through Util, beside the two raw pieces they are
// made of (key derivation, and AES with a ready key) so the cost of deriving at every call shows.
#include "platform/DeploymentSettings.h"
#include "platform/crypto/Cipher.h"
#include "platform/util/Util.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

const std::string CREDENTIAL = "0123456789abcdef0123456789abcdef"; // 32 characters

void BM_Encrypt(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::Util::Encrypt(CREDENTIAL));
}
BENCHMARK(BM_Encrypt);

void BM_Decrypt(benchmark::State& state)
{
    const std::string cipher = nv::Util::Encrypt(CREDENTIAL);
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::Util::Decrypt(cipher));
}
BENCHMARK(BM_Decrypt);

void BM_RawPbkdf2(benchmark::State& state)
{
    const auto& settings = nv::DeploymentSettings::Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::Cipher::Pbkdf2HmacSha1(settings.cipherPassword, settings.cipherSalt, 1000, 32));
}
BENCHMARK(BM_RawPbkdf2);

void BM_RawAesEncrypt(benchmark::State& state)
{
    const auto& settings = nv::DeploymentSettings::Get();
    const auto derived = nv::Cipher::Pbkdf2HmacSha1(settings.cipherPassword, settings.cipherSalt, 1000, 32);
    nv::Cipher::Key key {};
    nv::Cipher::Iv iv {};
    std::copy_n(derived.begin(), 16, key.begin());
    std::copy_n(derived.begin() + 16, 16, iv.begin());
    const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(CREDENTIAL.data()), CREDENTIAL.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::Cipher::Aes128CbcEncrypt(key, iv, plain));
}
BENCHMARK(BM_RawAesEncrypt);

} // namespace

BENCHMARK_MAIN();
