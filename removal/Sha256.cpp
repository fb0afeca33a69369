// SHA-256 in 64-byte blocks: the data's whole blocks straight from the data,
// then the last part with the padding and the length in bits.
#include "removal/Sha256.h"

#include <cstdint>
#include <cstring>

namespace removal {

namespace {

// Hashes a string that is wholly in memory. Sha256 keeps eight 32-bit words of state on its own
// stack, and AddBlock works one 64-byte block at a time into them. The blocks must go in from
// front to back, as each starts from the state the one before it left. Calls share only this
// constant table, so none disturbs another.
constexpr uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit word.
uint32_t Rotate(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void AddBlock(uint32_t h[8], const unsigned char* block) {
  uint32_t w[64];
  // Each word is read high byte first, whatever the machine's own order: the bytes 61 62 63 80
  // (hex) give 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[i * 4]} << 24 | uint32_t{block[i * 4 + 1]} << 16 |
           uint32_t{block[i * 4 + 2]} << 8 | block[i * 4 + 3];
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a[8];
  for (int i = 0; i < 8; ++i) a[i] = h[i];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = Rotate(a[4], 6) ^ Rotate(a[4], 11) ^ Rotate(a[4], 25);
    const uint32_t choice = (a[4] & a[5]) ^ (~a[4] & a[6]);
    const uint32_t t1 = a[7] + s1 + choice + kRounds[i] + w[i];
    const uint32_t s0 = Rotate(a[0], 2) ^ Rotate(a[0], 13) ^ Rotate(a[0], 22);
    const uint32_t majority = (a[0] & a[1]) ^ (a[0] & a[2]) ^ (a[1] & a[2]);
    // Shifts from the top down, so each word is copied before it is overwritten. Afterwards a[4]
    // holds the old a[3], which t1 is added to; s0 and majority had to be taken from the old words
    // before this.
    for (int j = 7; j > 0; --j) a[j] = a[j - 1];
    a[4] += t1;
    a[0] = t1 + s0 + majority;
  }
  for (int i = 0; i < 8; ++i) h[i] += a[i];
}

}  // namespace

std::string Sha256(const std::string& data) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const size_t whole = data.size() / 64 * 64;
  for (size_t at = 0; at < whole; at += 64) AddBlock(h, bytes + at);
  // The rest, the 0x80 that ends the data, zeros, and the length in bits
  // as 8 bytes, high byte first: one block, or two when the rest leaves no
  // room for the length.
  unsigned char last[128] = {};
  // 0 to 63 bytes. For empty data, or a length that 64 divides, it is 0 and the last block is
  // padding alone.
  const size_t rest = data.size() - whole;
  std::memcpy(last, bytes + whole, rest);
  last[rest] = 0x80;
  // The 0x80 and the length take 9 bytes: a rest of 55 fills 64 exactly, a rest of 56 would need
  // 65 and so takes a second block.
  const size_t end = rest < 56 ? 64 : 128;
  // Widened before the multiplication, as a 32-bit size_t would overflow from 512 MB on.
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  for (int i = 0; i < 8; ++i) last[end - 1 - i] = static_cast<unsigned char>(bits >> (i * 8));
  for (size_t at = 0; at < end; at += 64) AddBlock(h, last + at);
  std::string digest;
  for (uint32_t word : h)
    for (int i = 3; i >= 0; --i) digest += static_cast<char>(word >> (i * 8));
  return digest;
}

}  // namespace removal
