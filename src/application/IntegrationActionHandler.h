#pragma once

#include "Zanvel/App/AbstractActionHandler.h"

#include <QString>

// Wires the buttons tagged "integrationTag" to the maker's capture applications: "Taldor"
// starts the video-capture application, "Oxbrin" the screen recorder, each only when it is
// installed.
class IntegrationActionHandler : public Zanvel::App::AbstractActionHandler
{
    Q_OBJECT

public:
    static constexpr char const* integrationTag = "integrationTag";
    static inline QString const taldor = QStringLiteral("Taldor");
    static inline QString const oxbrin = QStringLiteral("Oxbrin");

    explicit IntegrationActionHandler(QObject* parent = nullptr);

    void handleButton(QAbstractButton* button) override;

public slots:
    void runTaldor();
    void runOxbrin();
};
