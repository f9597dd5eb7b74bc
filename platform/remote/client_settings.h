#pragma once

#include <QString>

// The remote client's settings, read from the environment when a business object is created:
//   RV40613_REMOTE_TIMEOUT  seconds (decimals allowed) for connecting and for each wait for data
//                           from the service; default 30
//   RV40613_REMOTE_CA       a PEM file of the certificate authorities that https trusts instead
//                           of the system's; the server's certificate is always verified
// A setting that is given but unusable throws DbError rather than being ignored.
struct ClientSettings {
    double timeoutSeconds = 30;
    QString caFile; // "" for the system's certificate authorities
};

ClientSettings ReadClientSettings();
