#pragma once

#include "Zanvel/Util/DownloadManagerCURL.h"

namespace Import {

// The download manager of the stock resource monitor.
class Downloader : public Zanvel::Util::DownloadManagerCURL
{
    Q_OBJECT

public:
    using Zanvel::Util::DownloadManagerCURL::DownloadManagerCURL;
    ~Downloader() override = default;
};

} // namespace Import
