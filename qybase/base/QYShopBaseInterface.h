#pragma once
// Listener of a purchase started through the ad manager. It hears purchaseBegin once when it
// becomes the purchase listener, at most one PurchaseNotifyResult (with an empty product id and
// 0), and purchaseEnd once when it stops being the listener. The product and server notices are
// not sent on this platform.

#include <string>

// The outcome of a purchase (0 success, 1 failure, 4 cancelled by the user), defined with the
// shop's coin packs.
enum PURCHASENOTIFYRESULT : int;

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
