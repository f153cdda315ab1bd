#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

namespace testing_support {

// Takes the addresses of the given schemes that the desktop is asked to open, while it lives,
// and writes them down instead of opening them.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(std::vector<QString> schemes)
        : schemes_(std::move(schemes))
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~UrlRecorder() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    std::vector<QString> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString()); }

private:
    std::vector<QString> schemes_;
};

} // namespace testing_support
