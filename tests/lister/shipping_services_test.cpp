#include "lister/preferences/shipping_services.h"

#include <gtest/gtest.h>

using namespace gavelry;

// A listing starts at the service chosen last when it is one of its site's,
// else at its site's first; text that is no entry is none.
TEST(ShippingServices, AListingStartsAtItsSitesServiceOrTheOneChosenLast)
{
    struct Case {
        const char* chosen;
        const char* site;
        const char* shown;
    };
    const Case cases[] = {
        {"UPSGround", "France", "FR_AuteModeDenvoiDeColis"},
        {"FR_ColiposteColissimo", "France", "FR_ColiposteColissimo"},
        {"FR_ColiposteColissimo", "Germany", "DE_COD"},
        {"UK_RoyalMailFirstClassStandard", "United Kingdom", "UK_RoyalMailFirstClassStandard"},
        {"FR_ColiposteColissimo", "United States", "UPSGround"},
        {"USPSPriority", "United States", "USPSPriority"},
        {"UPSGroundFR_ColiposteColissimo", "France", "FR_AuteModeDenvoiDeColis"},
        {"BENL_ParcelPost", "Belgium (French)", "BEFR_DePostInternational"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " on " + c.site);
        EXPECT_EQ(lister::shipping_service_for_site(QLatin1String(c.chosen), QLatin1String(c.site)), QLatin1String(c.shown));
    }
    EXPECT_TRUE(lister::is_shipping_service(QStringLiteral("FR_ColiposteColissimo")));
    EXPECT_FALSE(lister::is_shipping_service(QStringLiteral("UPSGroundFR_ColiposteColissimo")));
    EXPECT_FALSE(lister::is_shipping_service(QString()));
}
