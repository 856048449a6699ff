#pragma once

class QByteArray;
class QDomDocument;

// SVG titles come from project files and drops. Before any parse a text must be small, declare
// no DTD (no entities) and nest shallowly; once parsed, nothing in it may make the renderer read
// a file or the network.
class SvgInputGuard
{
public:
    static int const maxBytes = 4 * 1024 * 1024;
    static int const maxDepth = 256;

    static bool acceptable(QByteArray const& text);
    // Drops scripts, foreign objects, pictures that are not data: images, and every reference
    // (href, url(), @import) that leaves the document.
    static void sanitize(QDomDocument& dom);
};
