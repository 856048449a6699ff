#pragma once

#include <QString>

// The fixed names and numbers of the project bundle.
struct StringHolder
{
    int const noVersion = 0;
    int const legacyVersion = 1;
    int const minSupportedVersion = 2;
    // Also the version every bundle is written with.
    int const maxSupportedVersion = 10;
    // The first value of a file in the older single-stream format.
    QString const legacyHeader = QStringLiteral("v0.0001");
    QString const versionFileName = QStringLiteral("versions.xml");
    QString const projectFileName = QStringLiteral("project.xml");
    QString const rootElement = QStringLiteral("versions");
    QString const projectElement = QStringLiteral("project");
    QString const fileAttribute = QStringLiteral("file");
    QString const versionAttribute = QStringLiteral("version");
    // The name a null image gets in a bundle file.
    QString const emptyImageName = QStringLiteral("empty");
    QString const imageFolder = QStringLiteral("images/");
    QString const imageSuffix = QStringLiteral(".png");
};

extern StringHolder const g_stringHolder;
