#pragma once
// The toolkit's resource manager: decides once where the skin lives, opens pictures, stylesheets
// and fonts by kind and name (skin folder, else the bundle's skin with the compiled-in resources
// behind it), and caches fonts by request and decoded pictures by name and properties.

#include "zq/apx/Font.h"
#include "zq/apx/PictureProperties.h"
#include "zq/fnd/CharSequence.h"
#include "zq/fnd/FileName.h"
#include "zq/wdg/LazyPicture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ZQ::FND {
class Stream;
}

namespace ZQ::APX {
class Picture;
}

namespace ZQ::WDG {

class StyleSheetManager;

class ManagerContainer {
public:
    enum eResourceType : int32_t { eResourcePicture = 0, eResourceStyleSheet = 1, eResourceFont = 2 };
    enum eResourceLocation : int32_t { eLocationUndecided = 0, eLocationBundle = 1, eLocationSkinFolder = 2 };

    // Indexed by eResourceType, each ending with a null entry: the skin subfolder and the type of
    // the compiled-in resources.
    static const char* const s_pResTypePath[];
    static const char* const s_pResTypes[];

    struct tPictureKey {
        std::string name; // with "@2x" for high-resolution requests
        APX::PictureProperties properties;

        // Names byte-wise, then frames, fixed margins, orientation and resize flags; the alpha
        // flag takes no part.
        bool operator<(const tPictureKey& other) const;
    };

    ManagerContainer();
    ~ManagerContainer();
    ManagerContainer(const ManagerContainer&) = delete;
    ManagerContainer& operator=(const ManagerContainer&) = delete;

    StyleSheetManager& getStyleSheetManager() { return *m_styleSheetManager; }

    // The resource opened for reading, or empty; with log, a miss is reported on the stylesheet
    // error log. A name with a ".." or empty component is never looked up as a file.
    std::shared_ptr<FND::Stream> getResourceStream(const FND::CharSequence<char>& name, eResourceType type,
                                                   bool log);
    // Decides the skin location; only the first call of a container counts.
    void checkResourcesLocation();
    eResourceLocation getResourceLocation() const { return m_resourceLocation; }
    const FND::FileName& getSkinFolder() const { return m_skinFolder; }

    // The cached font of the request, created on first use; null when its skin font file is
    // missing (a later call tries again). The container keeps the font.
    APX::Font* getFont(const APX::Font::CreateData& request);
    // Empty name, compiled-in id 1, 12 pixels, the system font engine.
    const APX::Font::CreateData& getDefaultFontData() const;

    // A picture that loads on first use at each backing scale, through this container's cache.
    LazyPicture getImage(const std::string& name, const APX::PictureProperties& properties);
    // Reads one picture file of the global container into out (created when empty); out becomes
    // empty when the file cannot be read and stays unchanged when there is no file.
    static void loadImage(std::shared_ptr<APX::Picture>& out, const std::string& name,
                          const APX::PictureProperties& properties, float scale);

private:
    std::shared_ptr<const APX::Picture>
    loadCachedPicture(const std::string& name, const APX::PictureProperties& properties, float scale);
    void readPicture(std::shared_ptr<APX::Picture>& out, const std::string& name,
                     const APX::PictureProperties& properties, float scale);
    // given: the name as asked for; fileName: the same with "/" made ":".
    std::shared_ptr<FND::Stream> openBundleResource(const std::string& given, const std::string& fileName,
                                                    eResourceType type, bool log);
    std::shared_ptr<FND::Stream> openSkinResource(const std::string& given, const std::string& fileName,
                                                  eResourceType type, bool log);

    std::unique_ptr<StyleSheetManager> m_styleSheetManager;
    eResourceLocation m_resourceLocation = eLocationUndecided;
    FND::FileName m_skinFolder;
    std::map<APX::Font::CreateData, std::shared_ptr<APX::Font>> m_fontCache;
    std::map<tPictureKey, std::shared_ptr<APX::Picture>> m_pictureCache;
};

} // namespace ZQ::WDG
