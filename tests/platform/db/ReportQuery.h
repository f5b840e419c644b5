#pragma once
// The report tab's query text, five lines as the form stores them; shared by the SQLite and
// PostgreSQL suites.

inline const char* const ReportSql[] = {
    "select *,sayacokuma.ak-sayacfaturaendeks.ak as aktif,sayacokuma.ind-sayacfaturaendeks.ind as "
    "induktif,sayacokuma.kap-sayacfaturaendeks.kap as kapasitif, "
    "(sayacokuma.ind-sayacfaturaendeks.ind)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 "
    "THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END) as indoran, "
    "(sayacokuma.kap-sayacfaturaendeks.kap)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 "
    "THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END) as kaporan,(case "
    "when(sayacokuma.kap-sayacfaturaendeks.kap)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) "
    "= 0 THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END)>=(select KAPSMSSINIR  from ayarlar "
    ") then 1 else 0 end) as kapceza,(case when "
    "(sayacokuma.ind-sayacfaturaendeks.ind)/(CASE WHEN (sayacokuma.ak-sayacfaturaendeks.ak) = 0 "
    "THEN 1 ELSE (sayacokuma.ak-sayacfaturaendeks.ak) END)>=(select INDSMSSINIR from ayarlar) "
    "then 1 else 0 end)as indceza   from cihazlar left join",
    "(select sayacserino,max(tarih) as t, max(saat) as s, max(aktiftoplam) as ak, "
    "max(induktiftoplam) as ind, max(kapasitiftoplam) as kap from  sayacfaturaendeks where id "
    "in(select max(id) from sayacfaturaendeks group by sayacserino) group by sayacserino   )",
    " sayacfaturaendeks on sayacfaturaendeks.sayacserino=cihazlar.serino",
    "left join (select sayacserino,max(tarih) as t, max(saat) as s, max(aktiftoplam) as ak, "
    "max(induktiftoplam) as ind, max(kapasitiftoplam) as kap from sayacokuma where id "
    "in(select max(id) from sayacokuma group by sayacserino) group by sayacserino)",
    " sayacokuma on sayacokuma.sayacserino=cihazlar.serino ",
};
