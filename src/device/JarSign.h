#pragma once
// The signature of an installation package: a JAR signature (scheme v1) made
// in-process with OpenSSL. Every file entry gets its SHA-256 digest in
// META-INF/MANIFEST.MF, the signature file META-INF/CERT.SF holds the digest
// of the manifest and of each of its sections, and META-INF/CERT.RSA is a
// detached PKCS#7 signature of CERT.SF by the key, carrying the certificate.
// Plain calls with explicit inputs, safe on worker threads.
//
// The key and the certificate are files (PEM, or DER: PKCS#8 key, X.509
// certificate). Their contents and paths never appear in an error text.
#include <string>

#include "device/PackageTools.h"

namespace device::package {

// Signs the zip at in and writes the signed zip to out (replaced only when it
// was written whole; out may equal in). Signatures already in the package
// (META-INF/MANIFEST.MF and every META-INF/*.SF, *.RSA, *.DSA, *.EC) are
// dropped first. A key that does not belong to the certificate fails.
Result SignJar(const std::string& certPath, const std::string& keyPath, const std::string& in, const std::string& out);

// Checks the signature of the zip at path as a verifier on the phone would:
// one signature file with its block, the PKCS#7 signature valid for its
// certificate, the manifest's digest and every section's digest in the
// signature file, and every file entry (outside META-INF) listed in the
// manifest with the digest of its bytes; no listed entry missing.
Result VerifyJar(const std::string& path);

}  // namespace device::package
