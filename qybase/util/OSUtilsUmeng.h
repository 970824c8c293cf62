#pragma once
// The usage-analytics facade. The live operations write their log line, then call one static
// void method of the host's device class; a missing method drops the event (only the attribute
// map form says so in the log). The other operations of the cross-platform interface do nothing
// on this platform. Events are sent from the main thread.

#include <map>
#include <string>

class OSUtilsUmeng {
public:
    static void event(const std::string& eventId);
    static void event(const std::string& eventId, const std::string& label);
    static void event(const std::string& eventId, int accumulation);
    // Reaches the host's duration method, exactly as eventtime(id, label, n) does.
    static void event(const std::string& eventId, const std::string& label, int accumulation);
    // The keys and the values go to the host as two arrays, in key order; an empty map too.
    static void event(const std::string& eventId, const std::map<std::string, std::string>& attributes);
    static void beginEvent(const std::string& eventId);
    static void beginEvent(const std::string& eventId, const std::string& label);
    static void endEvent(const std::string& eventId);
    static void endEvent(const std::string& eventId, const std::string& label);
    static void eventtime(const std::string& eventId, int duration);
    static void eventtime(const std::string& eventId, const std::string& label, int duration);
    static void startFeedbackWithAppKey(const std::string& appKey);  // the key is not passed on
    static void updateOnlineConfig();

    // Nothing on this platform.
    static void startWithAppkey(const std::string& /*appKey*/) {}
    static void startWithAppkey(const std::string& /*appKey*/, int /*policy*/, const std::string& /*channel*/) {}
    static void setAppVersion(const std::string& /*version*/) {}
    static void setCrashReportEnabled(bool /*enabled*/) {}
    static void setLogEnabled(bool /*enabled*/) {}
    static void logPageView(const std::string& /*page*/, int /*seconds*/) {}
    static void beginLogPageView(const std::string& /*page*/) {}
    static void endLogPageView(const std::string& /*page*/) {}
    static void beginEventPrimarykey(const std::string& /*eventId*/, const std::string& /*key*/,
                                     const std::map<std::string, std::string>& /*attributes*/) {}
    static void endEventPrimarykey(const std::string& /*eventId*/, const std::string& /*key*/) {}
    static void eventtime(const std::string& /*eventId*/, const std::map<std::string, std::string>& /*attributes*/,
                          int /*duration*/) {}
    static void showFeedback(void* /*viewController*/) {}
    static void feedbackWithDictionary(const std::map<std::string, std::string>& /*info*/) {}
    static void checkUpdate() {}
    static void checkUpdate(const std::string& /*title*/, const std::string& /*cancelTitle*/,
                            const std::string& /*otherTitle*/) {}
    static void setLatitude(double /*latitude*/, double /*longitude*/) {}
    static std::string getAgentVersion() { return ""; }
    static std::string getConfigParams(const std::string& /*key*/) { return ""; }
    static void getConfigParams(std::map<std::string, std::string>& /*params*/) {}
};
