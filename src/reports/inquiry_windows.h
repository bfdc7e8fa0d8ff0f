#pragma once

namespace velkor {

class WindowHost;

// The document views, the device search and the sale and purchase reports.
void registerInquiryWindows(WindowHost& host);

} // namespace velkor
