/*
 * Hashes a recording with Nettle's SHA-256 and writes each of the 32 digest bytes as two lowercase
 * hex digits, the high nibble first; IsRecordingId accepts only text of that exact form, uppercase
 * refused.
 */
#include "hall/recording_id.h"

#include <nettle/sha2.h>

std::string RecordingId(const uint8_t* data, size_t size) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, size, data);
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static const char Hex[] = "0123456789abcdef";
  std::string id;
  for (const uint8_t byte : digest) {
    id += Hex[byte >> 4];
    id += Hex[byte & 0x0F];
  }
  return id;
}

bool IsRecordingId(const std::string& text) {
  if (text.size() != 2 * SHA256_DIGEST_SIZE) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
