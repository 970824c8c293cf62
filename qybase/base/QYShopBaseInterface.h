#pragma once
// Listener of a purchase started through the ad manager. It hears purchaseBegin once when it
// becomes the purchase listener, at most one PurchaseNotifyResult (with an empty product id and
// 0), and purchaseEnd once when it stops being the listener. The product and server notices are
// not sent on this platform.

#include <string>

// The outcome of a purchase, as the ad manager reports it to the purchase listener.
enum PURCHASENOTIFYRESULT : int {
    PURCHASE_SUCCESS = 0,            // paid; the coins are booked before the listener hears it
    PURCHASE_FAIL = 1,               // any payment status but success and cancel
    PURCHASE_PASS = 2,               // a result the shop passes over without a message; never sent
    PURCHASE_VALIDATION_FAIL = 3,    // the payment store's validation failed; never sent
    PURCHASE_CANCEL = 4,             // cancelled by the user
};

class QYShopBaseInterface {
public:
    virtual void purchaseUpdate(const std::string& text) = 0;
    virtual void requestedProductFail(const std::string& /*productId*/) {}
    virtual void requestedProductSucc(const std::string& /*productId*/, const std::string& /*title*/,
                                      const std::string& /*description*/, const std::string& /*price*/) {}
    virtual void PurchaseNotifyServerBegin(const std::string& /*productId*/) {}
    virtual void PurchaseNotifyServerEnd(const std::string& /*productId*/) {}
    virtual void PurchaseNotifyResult(const std::string& /*productId*/, PURCHASENOTIFYRESULT /*result*/, int /*n*/) {}
    virtual void purchaseBegin() {}
    virtual void purchaseEnd() {}

protected:
    QYShopBaseInterface() = default;
    ~QYShopBaseInterface() = default;  // never deleted through the interface
};
