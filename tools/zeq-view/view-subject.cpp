/*
 * Chooses the maker by input kind and turns engine refusals into bad-input errors naming the file.
 */
#include "view-subject.h"

namespace zeq_view {

std::unique_ptr<zeq::RENDERIZABLE> makeSubject(const SUBJECT_SOURCE& source, const zeq::SCENE& scene) {
    if (source.kind == INPUT_KIND::ASSET) return makeAssetSubject(source, scene);
    if (source.kind == INPUT_KIND::GIF) return makeGifSubject(source, scene);
    // Every kind other than ASSET and GIF ends here.
    return makePictureSubject(source, scene);
}

VIEW_ERROR engineRefused(const SUBJECT_SOURCE& source, const std::string& what) {
    return badInput(source.request.file, source.log.explain(what));
}

}  // namespace zeq_view
