#include "MutterDisplayConfig.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace lupix::wayland {

namespace {

// GetCurrentState's answer: a serial, the monitors, the logical monitors, the properties.
const QString kStateSignature = QStringLiteral("ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}");
// The "layout-mode" of the state's properties; a mutter that names none lays out in pixels.
constexpr unsigned kLogicalLayout = 1;

// A monitor's connector and the size of its current mode, in device pixels.
using ModeSizes = std::map<QString, std::pair<int, int>>;

// Reads the (ssss) that names a monitor, and gives its connector.
QString ReadConnector(const QDBusArgument& argument)
{
    QString connector, vendor, product, serial;
    argument.beginStructure();
    argument >> connector >> vendor >> product >> serial;
    argument.endStructure();
    return connector;
}

// a((ssss)a(siiddada{sv})a{sv}): each monitor with its modes, the current one marked.
ModeSizes ReadMonitors(const QDBusArgument& argument)
{
    ModeSizes sizes;
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        const QString connector = ReadConnector(argument);
        argument.beginArray();
        while (!argument.atEnd()) {
            QString id;
            int width = 0, height = 0;
            double refresh = 0, preferredScale = 0;
            QList<double> scales;
            QVariantMap properties;
            argument.beginStructure();
            argument >> id >> width >> height >> refresh >> preferredScale >> scales >> properties;
            argument.endStructure();
            if (properties.value(QStringLiteral("is-current")).toBool())
                sizes[connector] = { width, height };
        }
        argument.endArray();
        QVariantMap properties;
        argument >> properties;
        argument.endStructure();
    }
    argument.endArray();
    return sizes;
}

// a(iiduba(ssss)a{sv}): each logical monitor's place, scale and turn, and its monitors. Its
// size is that of its first monitor's current mode, turned, in the layout's units.
std::vector<DisplayLayout::Monitor> ReadLogicalMonitors(
    const QDBusArgument& argument, const ModeSizes& sizes, DisplayLayout::Units units)
{
    std::vector<DisplayLayout::Monitor> monitors;
    argument.beginArray();
    while (!argument.atEnd()) {
        int x = 0, y = 0;
        double scale = 1;
        unsigned transform = 0;
        bool primary = false;
        argument.beginStructure();
        argument >> x >> y >> scale >> transform >> primary;
        std::vector<QString> connectors;
        argument.beginArray();
        while (!argument.atEnd())
            connectors.push_back(ReadConnector(argument));
        argument.endArray();
        QVariantMap properties;
        argument >> properties;
        argument.endStructure();
        const auto size = connectors.empty() ? sizes.end() : sizes.find(connectors.front());
        if (size == sizes.end() || !(scale > 0))
            continue;
        // Transforms 1, 3, 5 and 7 turn the monitor by a quarter.
        auto [width, height] = size->second;
        if (transform % 2 == 1)
            std::swap(width, height);
        if (units == DisplayLayout::Units::SessionUnits) {
            width = int(std::lround(width / scale));
            height = int(std::lround(height / scale));
        }
        monitors.push_back({ { x, y, x + width, y + height }, scale });
    }
    argument.endArray();
    return monitors;
}

} // namespace

std::optional<DisplayLayout> MutterDisplayLayout(std::chrono::milliseconds patience)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"), QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("GetCurrentState"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, int(patience.count()));
    const QList<QVariant> answer = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != kStateSignature)
        return std::nullopt;
    const QVariantMap properties = qdbus_cast<QVariantMap>(answer.at(3));
    DisplayLayout layout;
    layout.units = properties.value(QStringLiteral("layout-mode")).toUInt() == kLogicalLayout
        ? DisplayLayout::Units::SessionUnits
        : DisplayLayout::Units::DevicePixels;
    const ModeSizes sizes = ReadMonitors(answer.at(1).value<QDBusArgument>());
    layout.monitors = ReadLogicalMonitors(answer.at(2).value<QDBusArgument>(), sizes, layout.units);
    return layout;
}

} // namespace lupix::wayland
