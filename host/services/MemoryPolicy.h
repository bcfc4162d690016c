#pragma once

namespace clavora::host {

// Keeps freed vault-sized buffers (tens of MiB: the sealed text, its bytes, the document) in the
// allocator's heap instead of returning them to the system, so that each unlock and save reuses
// pages that are already mapped rather than faulting fresh ones in. Call once, first thing.
void keepLargeBuffersMapped();

} // namespace clavora::host
