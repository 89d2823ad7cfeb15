/*
 * Registers TiledDataView's members that scripts read by name: encoding and compression as text or
 * null, and tiles as a read-only list of cell views.
 */
#include "platform/formats/TiledDataView.hpp"

#include "platform/formats/TiledListView.hpp"
#include "platform/formats/TiledTileView.hpp"
#include "platform/formats/TiledViewValues.hpp"

PM_REGISTER_CLASS(platform::formats::TiledDataView, "platform.formats.TiledDataView", platform::core::Object) {
    using T = platform::formats::TiledDataView;
    using namespace platform::formats;
    c.property("encoding", [](T& v) { return tiledOptionalValue(v.data->encoding); });
    c.property("compression", [](T& v) { return tiledOptionalValue(v.data->compression); });
    c.property("tiles", [](T& v) {
        // Each item is a TiledTileView over one cell that shares ownership with v.data, so a cell
        // read from the list outlives this view.
        return TiledListView::of<TiledTileView>("tiles", tiledMember(v.data, &TiledData::tiles));
    });
}
